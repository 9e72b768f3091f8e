model Ball "A ball shown by a viewer that animates its position"
  Tamblet.Position ball;
  Real h;
equation
  h = 1 - time;
end Ball;
