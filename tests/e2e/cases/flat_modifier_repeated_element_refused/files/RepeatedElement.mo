model RepeatedElement
  model M
    Real x;
  equation
    x = time;
  end M;
  model N
    M m;
  end N;
  N n(m(x(start = 1)), m.x.start = 2);
end RepeatedElement;
