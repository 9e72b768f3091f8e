package L
  function lin
    input Real x;
    input Real a = 1;
    input Real b = 0;
    output Real y;
  algorithm
    y := a * x + b;
  end lin;
  function lin2 = lin(a = 3);
  function lin3 = lin2(b = 2);
  function lin4
    extends lin(b = 5);
  end lin4;
  function lin5 = lin;
  model T
    Real y1 = lin2(time);
    Real y2 = lin2(1);
    Real y3 = lin5(time);
    Real y4 = lin4(time);
    Real y5 = lin3(time, b = 4);
    Real y6 = lin3(time);
  end T;
end L;
