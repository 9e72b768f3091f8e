% Incidence Matrix
% ====================================
% number of rows: 2
IM={{-2,1},{2,1}};
VL = {'a','''q v'''};


EqStr = {'Algorithm no: 0','der(''q v'') = -a;'};


OldEqStr={'fclass Q','Real ''q v''(start = 1.0) "the body''s speed";','Real a;','equation','  der(''q v'') = -a;','algorithm','algorithm','  a := 2.0 * ''q v'';','end Q;',''};