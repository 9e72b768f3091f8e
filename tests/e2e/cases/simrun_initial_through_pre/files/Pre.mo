// Initial equations on discrete variables that an equation defines from
// pre() values: the initial system gives the pre values.
model SG
  Boolean a;
  Boolean n;
initial equation
  a = true;
equation
  a = pre(n);
  n = a and time < 0.5;
end SG;
model SG2
  Integer k;
  Integer m;
initial equation
  k = 3;
equation
  k = pre(m);
  m = if time < 0.5 then k else 0;
end SG2;
// A step as the library writes it: active through an alias, the pre values
// equated in the initial equations, left when a function of the reset
// signals (an array of Booleans) says so.
model Step
  function anyTrue
    input Boolean b[:];
    output Boolean result;
  algorithm
    result := false;
    for i in 1:size(b, 1) loop
      result := result or b[i];
    end for;
  end anyTrue;
  Boolean active;
  Boolean localActive;
  Boolean newActive;
  Boolean oldActive;
  Boolean reset[2];
initial equation
  pre(newActive) = pre(localActive);
  pre(oldActive) = pre(localActive);
  active = true;
equation
  active = localActive;
  localActive = pre(newActive);
  newActive = localActive and not anyTrue(reset);
  reset[1] = time >= 0.5;
  reset[2] = false;
  when time > 10 then
    oldActive = localActive;
  end when;
end Step;
// Values that the initial equations give twice, differently: the check of
// the initial equations names the one that is not met.
model Clash
  Integer k;
  Integer m;
initial equation
  k = 3;
  pre(m) = 4;
equation
  k = pre(m);
  m = k;
end Clash;
