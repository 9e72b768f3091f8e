model Cnt0
  Integer n;
initial equation
  n = 5;
equation
  when sample(0, 0.1) then
    n = pre(n) + 1;
  end when;
end Cnt0;
package PW
  block Src
    output Integer y;
    Integer aux(start=1, fixed=true);
  equation
    aux = 4;
    y = pre(aux);
  end Src;
  block Dly2
    input Integer x(start=1, fixed=true);
    output Integer y;
    Integer ya(start=1, fixed=true);
    discrete Real tn(start=0, fixed=true);
  algorithm
    when {initial(), change(x) and not initial()} then
      tn := time + (if initial() then 0 else 0.1);
      if initial() then
        ya := x;
      end if;
    elsewhen time >= tn then
      ya := x;
    end when;
    y := ya;
  end Dly2;
  block Gate
    input Integer x(start=1, fixed=true);
    output Integer y;
    parameter Real tLH = 0.1;
    parameter Real tHL = 0.1;
    parameter Integer y0 = 1;
    constant Integer delayTable[9, 9] = fill(1, 9, 9);
    Integer x_old;
    Integer lh;
    Integer y_auxiliary(start=1, fixed=true);
    discrete Real delayTime;
    discrete Real t_next(start=0, fixed=true);
  algorithm
    when {initial(), (tLH > 0 or tHL > 0) and change(x) and not initial()} then
      x_old := if initial() or pre(x) == 0 then y0 else pre(x);
      lh := delayTable[x_old, x];
      delayTime := if lh > 0 then tLH else (if lh < 0 then tHL else 0);
      t_next := time + delayTime;
      if lh == 0 or abs(delayTime) < 1e-60 then
        y_auxiliary := x;
      end if;
    elsewhen time >= t_next then
      y_auxiliary := x;
    end when;
    y := y_auxiliary;
  end Gate;
end PW;
model W2
  PW.Src s;
  PW.Dly2 d;
equation
  d.x = s.y;
end W2;
model W3
  PW.Src s;
  PW.Gate g;
equation
  g.x = s.y;
end W3;
model BallUp
  Real h(start=1, fixed=true);
  Real v(start=0, fixed=true);
  Real e;
  discrete Real vUp(start=0, fixed=true);
  Integer nUp(start=0, fixed=true);
equation
  der(h) = v;
  der(v) = -9.81;
  e = 0.5*v^2;
  when h < 0 then
    reinit(v, -0.8*pre(v));
  end when;
  when v > 0 then
    vUp = v;
    nUp = pre(nUp) + 1;
  end when;
end BallUp;
