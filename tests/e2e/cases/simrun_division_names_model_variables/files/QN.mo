model QN
  record R Real c; end R;
  R r(c(start = 1, fixed = true));
  Real 'a b' = 0.5 - time;
  Real v;
equation
  der(r.c) = if time < 0.5 then 1 else 0;
  v = 1/(der(r.c) * r.c * 'a b');
end QN;
