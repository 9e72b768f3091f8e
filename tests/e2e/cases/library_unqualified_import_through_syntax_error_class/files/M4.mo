package P4
  model A import MyLib.*; Real y = sqrt(time); end A;
  model B import MyLib.sqrt; Real y = sqrt(time); end B;
  model C Real y = MyLib.sqrt(time); end C;
  model D import MyLib.*; Real y = good(time); end D;
  function own input Real x; output Real y; algorithm y := 7*x; end own;
  model E import MyLib.*; Real y = own(time); end E;
  model F import MyLib.*; Real x(start = 1, fixed = true); Real s = size({1, 2}, 1); equation der(x) = -x; end F;
end P4;
package Q
  model A import T.*; Real y = sqrt(time); end A;
  model B import T.sinh; Real y = sinh(time); end B;
  model C import T.*; Real y = sinh(time); end C;
  model D Real y = T.sinh(time); end D;
  model E import T.*; Real y = twice(time); end E;
  model F import MyLib.*; import T.*; Real y = twice(time); end F;
  model G import T.*; import MyLib.*; Real y = sqrt(time); end G;
end Q;
