// The loop root - b1 - b2 - b1 breaks one connection; its equation calls
// the constraint function, which the flat model then holds.
package OC
  type Rot
    extends Real;
    function equalityConstraint
      input Rot r1;
      input Rot r2;
      output Real residue[1];
    algorithm
      residue := {r1 - r2};
    end equalityConstraint;
  end Rot;
  connector Frame
    Rot r;
    flow Real t;
  end Frame;
  model Body
    Frame a;
    Frame b;
  equation
    Connections.branch(a.r, b.r);
    a.r = b.r;
    a.t + b.t = 0;
  end Body;
  model Root
    Frame a;
  equation
    Connections.root(a.r);
    a.r = time;
  end Root;
  model Loop
    Root root;
    Body b1;
    Body b2;
  equation
    connect(root.a, b1.a);
    connect(b1.b, b2.a);
    connect(b2.b, b1.a);
  end Loop;
end OC;
model M
  extends OC.Loop;
end M;
