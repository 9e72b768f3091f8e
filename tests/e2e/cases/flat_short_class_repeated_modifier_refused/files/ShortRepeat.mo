model ShortRepeat
  class C1
    parameter Real x = 0;
  end C1;
  class C2 = C1(x = 1, x = 2);
  C2 c;
end ShortRepeat;
