package Q
  function say
    input String s;
  external "C";
  end say;
  model Inner
    Real x(start = 1.0);
  equation
    der(x) = -x;
    say("hello");
  end Inner;
  model M
    Inner a;
  end M;
end Q;
