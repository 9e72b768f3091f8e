package E
  function exs "a shared library in a folder that a run-time search path cannot name"
    input Real x;
    output Real y;
  external "C" y = exs(x) annotation(Library = "exs");
  end exs;
  model MS
    Real z = exs(time);
  end MS;
end E;
