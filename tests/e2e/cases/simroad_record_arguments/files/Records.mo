// Record arguments of calls in model code and in functions.
record State
  Real p;
  Real T;
end State;
record Data "the same fields as State, another record class"
  extends State;
end Data;
function pT "an input named state hides nothing of the generated code"
  input State state;
  output Real y;
protected
  Real v[2] = {state.p, state.T};
algorithm
  y := v[1] * v[2];
end pT;
function viaData "a Data record given for a State input"
  input Real x;
  output Real y;
protected
  Data d;
algorithm
  d := Data(p = x, T = 3.0);
  y := pT(d);
end viaData;
function plusAll
  input Real x;
  input Real extra[:];
  output Real y;
algorithm
  y := x + sum(extra);
end plusAll;
model Medium
  Real p;
  Real T;
  Real d;
end Medium;
model Records
  State st;
  Medium medium "a model instance given for a record input";
  Real y1;
  Real y2;
  Real y3;
  Real y4;
equation
  st.p = 1 + time;
  st.T = 2;
  medium.p = 2 * time;
  medium.T = 5;
  medium.d = 0;
  y1 = pT(st);
  y2 = pT(medium);
  y3 = viaData(time);
  y4 = plusAll(time, {});
end Records;
