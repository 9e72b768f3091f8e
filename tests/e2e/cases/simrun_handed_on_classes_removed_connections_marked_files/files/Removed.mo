// A connection with a removed conditional component goes with it: a.c and
// b2.c are joined through nothing else, so each is unconnected (flow 0).
connector C Real e; flow Real f; end C;
model A C c; equation c.e = 2.0; end A;
model B C c; equation c.f = 3.0*c.e; end B;
model CondBr A a; B b1 if false; B b2; equation connect(a.c, b1.c); connect(b1.c, b2.c); end CondBr;
model CondBrT A a; B b1 if true; B b2; equation connect(a.c, b1.c); connect(b1.c, b2.c); end CondBrT;
model CondArr
  A a; B b1[2] if false; B b2;
equation
  for i in 1:2 loop connect(a.c, b1[i].c); connect(b1[i].c, b2.c); end for;
end CondArr;
model ByParameter parameter Boolean use = false; A a; B b1 if use; B b2; equation connect(a.c, b1.c); connect(b1.c, b2.c); end ByParameter;
model Removed
  CondBr f; CondBrT t; CondArr arr; ByParameter off; ByParameter on(use = true);
end Removed;
