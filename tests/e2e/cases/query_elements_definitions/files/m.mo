package P
  model M
    import SI = Modelica.SIunits;
    extends Base;
    input Real u "in";
  protected
    Real x;
  end M;
  record R
    Real v;
  end R;
  function f
    input Real a;
    output Real b;
  algorithm
    b := a;
  end f;
end P;
