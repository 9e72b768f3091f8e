package Tp
  function tp "C code in a header beside this file"
    input Real x;
    output Real y;
  external "C" y = twice_plus(x) annotation(Include = "#include \"tp.h\"");
  end tp;
  function tpx "a library beside this file, named as a link option"
    input Real x;
    output Real y;
  external "C" y = tpx(x) annotation(Library = "-ltpx");
  end tpx;
  function tpy "the same library, named plainly"
    input Real x;
    output Real y;
  external "C" y = tpx(x) annotation(Library = "tpx");
  end tpy;
  model M
    Real z = tp(time);
  end M;
  model MX
    Real z = tpx(time);
  end MX;
  model MY
    Real z = tpy(time);
  end MY;
end Tp;
