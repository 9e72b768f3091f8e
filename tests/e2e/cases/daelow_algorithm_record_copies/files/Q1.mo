package Q
  record R Real a; Real b; end R;
  function mk input Real x; output R r; algorithm r := R(b = 2*x, a = -x); end mk;
end Q;
model Q1 Q.R r1; Q.R r2; algorithm r1 := Q.mk(time); r2 := r1; end Q1;
