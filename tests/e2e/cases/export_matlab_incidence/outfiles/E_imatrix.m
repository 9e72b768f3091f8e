% Incidence Matrix
% ====================================
% number of rows: 2
IM={{1,-2},{2,1,-2}};
VL = {'y','x'};


EqStr = {'y = 2.0 * x;','der(x) = y - x;'};


OldEqStr={'fclass E','Real x(start = 1.0);','Real y;','equation','  der(x) = y - x;','  y = 2.0 * x;','end E;',''};