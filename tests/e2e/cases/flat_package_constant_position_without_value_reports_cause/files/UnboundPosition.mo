package P
  constant Integer ki;
  constant Real arr[2] = {1, 2};
end P;
model UnboundPosition
  Real v[integer(P.arr[P.ki])];
equation
  v = ones(size(v, 1));
end UnboundPosition;
