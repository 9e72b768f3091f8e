// A state graph with its own inner root, simulated as a component.
model SG
  inner Modelica.StateGraph.StateGraphRoot stateGraphRoot;
  Modelica.StateGraph.InitialStep s0(nIn = 1, nOut = 1);
  Modelica.StateGraph.Transition t1(enableTimer = true, waitTime = 0.5);
  Modelica.StateGraph.Step s1(nIn = 1, nOut = 1);
  Modelica.StateGraph.Transition t2(enableTimer = true, waitTime = 0.5);
equation
  connect(s0.outPort[1], t1.inPort);
  connect(t1.outPort, s1.inPort[1]);
  connect(s1.outPort[1], t2.inPort);
  connect(t2.outPort, s0.inPort[1]);
end SG;
model Plant
  SG c;
end Plant;
