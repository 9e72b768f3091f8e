// Connected parameters that differ stop the run at the assert the
// connection generates; equal ones run.
package CD
  connector Pn
    Real v;
    flow Real i;
    parameter Real vmax;
  end Pn;
  model Box
    Pn a(vmax = 5), b(vmax = 10);
  end Box;
  model Top
    Box x;
  equation
    connect(x.a, x.b);
    x.a.v = time;
    x.a.i = 1;
  end Top;
  model Box7
    Pn a(vmax = 7), b(vmax = 7);
  end Box7;
  model Same
    Box7 x;
  equation
    connect(x.a, x.b);
    x.a.v = time;
    x.a.i = 1;
  end Same;
end CD;
