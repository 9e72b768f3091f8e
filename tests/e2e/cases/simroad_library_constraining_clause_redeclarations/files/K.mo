// A replaceable library block under a constraining clause of the library,
// redeclared in each form. The constraining class (SO, or SignalSource)
// declares no k, so the k = 1 of the replaced declaration is dropped and
// the Ramp (height 3 over 1 s) feeds the integrator: I.y(1) = 1.5.
package K
  model Base
    replaceable Modelica.Blocks.Sources.Constant src(k=1) constrainedby Modelica.Blocks.Interfaces.SO;
    Modelica.Blocks.Continuous.Integrator I;
  equation
    connect(src.y, I.u);
  end Base;
  model BaseS
    replaceable Modelica.Blocks.Sources.Constant src(k=1) constrainedby Modelica.Blocks.Interfaces.SignalSource;
    Modelica.Blocks.Continuous.Integrator I;
  equation
    connect(src.y, I.u);
  end BaseS;
  // A block of one's own extending SO, constrained by SO.
  block Own
    extends Modelica.Blocks.Interfaces.SO;
    parameter Real k = 5;
  equation
    y = k;
  end Own;
  block Twice
    extends Modelica.Blocks.Interfaces.SO;
    parameter Real a = 1;
  equation
    y = 2*a;
  end Twice;
  model BaseO
    replaceable Own src(k=1) constrainedby Modelica.Blocks.Interfaces.SO;
    Modelica.Blocks.Continuous.Integrator I;
  equation
    connect(src.y, I.u);
  end BaseO;
  model M3 extends Base(redeclare Modelica.Blocks.Sources.Ramp src(height=3, duration=1)); end M3;
  model E3 extends Base; redeclare Modelica.Blocks.Sources.Ramp src(height=3, duration=1); end E3;
  model C3 Base b(redeclare Modelica.Blocks.Sources.Ramp src(height=3, duration=1)); end C3;
  model S3 extends BaseS(redeclare Modelica.Blocks.Sources.Ramp src(height=3, duration=1)); end S3;
  // Twice(a = 3) gives 6, so I.y(1) = 6.
  model O3 extends BaseO(redeclare Twice src(a=3)); end O3;
  // Own without a modifier: the k = 1 goes with the rest, k = 5.
  model O5 extends BaseO(redeclare Own src); end O5;
end K;
