function rec
  input Integer k;
  output Integer r;
algorithm
  r := if k <= 0 then 0 else 1 + rec(k - 1);
end rec;
model RC
  parameter Integer n = 10;
  Real y = rec(n) + time;
end RC;
model RCDeep = RC(n = 100000);
model RCTooDeep = RC(n = 100000000);
model RCLate
  parameter Integer n = 100000000;
  Real y = rec(if time < 0.5 then 10 else n) + time;
end RCLate;
