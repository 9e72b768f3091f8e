package L
  function fa2 "two static libraries beside this file, the first needing the second"
    input Real x;
    output Real y;
  external "C" y = fa(x) annotation(Include = "#include \"fab.h\"", Library = {"fa", "fb"});
  end fa2;
  function exs "a shared library beside this file"
    input Real x;
    output Real y;
  external "C" y = exs(x) annotation(Library = "exs");
  end exs;
  model MA
    Real z = fa2(time);
  end MA;
  model MS
    Real z = exs(time);
  end MS;
end L;
