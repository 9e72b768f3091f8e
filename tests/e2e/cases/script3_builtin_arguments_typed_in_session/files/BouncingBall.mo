model BouncingBall "A ball dropped from a height, bouncing on the ground"
  parameter Real e = 0.7 "coefficient of restitution";
  parameter Real g = 9.81 "gravity acceleration";
  Real h(start = 1.0) "height of the ball above the ground";
  Real v(start = 0.0) "velocity of the ball";
  Boolean flying(start = true) "true while the ball is in the air";
  Real vNew "velocity right after an impact";
equation
  der(h) = v;
  der(v) = if flying then -g else 0;
  when h <= 0.0 and v <= 0.0 then
    vNew = -e * pre(v);
    flying = vNew > 0.01;
    reinit(v, vNew);
  end when;
end BouncingBall;
