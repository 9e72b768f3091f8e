// A model defined as a block, in the short form, is the model that extends
// the block.
package P
  block Bk
    parameter Real k = 1;
    output Real y = k;
  end Bk;
  model M = Bk(k=2);
  // A step of height 2 at 0.5 into an integrator: I.y(1) = 1.
  model St
    replaceable model S = Modelica.Blocks.Sources.Step(height=2, startTime=0.5);
    S s;
    Modelica.Blocks.Continuous.Integrator I;
  equation
    connect(s.y, I.u);
  end St;
  model U
    replaceable model C = Modelica.Blocks.Sources.Constant(k=1);
    C c;
  end U;
  model Stp = Modelica.Blocks.Sources.Step(height=2, startTime=0.5);
end P;
