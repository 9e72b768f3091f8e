% Incidence Matrix
% ====================================
% number of rows: 6
IM={{5},{4,5},{3,{'if', 'true','==' {2},{5},4}},{2},{1,1},{6,-6}};
VL = {'c','b','v','w','u','x'};


EqStr = {'u = sin(time);','w = 2.0 * u;','v = if b then u else w;','b = time > 0.5;','when b then c = 1.0 + pre(c); end when;','der(x) = (-p) * x ^ 2.0;'};


OldEqStr={'fclass F','parameter Real p = 2;','Real x(start = 1.0);','Real u;','Real w;','Real v;','Boolean b;','Real c(start = 0.0);','equation','  der(x) = (-p) * x ^ 2.0;','  u = sin(time);','  w = 2.0 * u;','  v = if b then u else w;','  b = time > 0.5;','  when b then','  c = 1.0 + pre(c);','  end when;','end F;',''};