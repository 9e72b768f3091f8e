package P
  connector PIn
    input Boolean s;
    flow output Real a;
  end PIn;
  connector POut
    output Boolean s;
    flow input Real a;
  end POut;
  block Root
    POut port;
  end Root;
  block Step
    outer Root root;
    PIn port;
  equation
    connect(port, root.port);
  end Step;
  block Composite
    inner outer Root root;
    Step step;
  end Composite;
  model Graph
    inner Root root;
    Composite c;
    Step step0;
  end Graph;
end P;
model M
  extends P.Graph;
end M;
