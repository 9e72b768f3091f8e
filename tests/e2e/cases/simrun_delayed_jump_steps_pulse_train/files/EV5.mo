// Five delays of a pulse train (b is 1 on [5e-6 + 2e-5 m, 1.5e-5 + 2e-5 m)):
// I(1) is the time b is 1 within [0, 1 - D] summed over the delays,
// 0.45 + 0.3999978 + 0.3499937 + 0.2999916 + 0.24999 = 1.7499731. Each of
// the 100000 ticks up to 1 is an event, and so is each jump at its time
// plus a delay up to 1 (90000 + 79999 + 69999 + 59999 + 49998 = 349995):
// two rows each, and the 501 output points, 900491 rows.
model EV5
  Boolean b(start = false, fixed = true);
  Real p = if b then 1 else 0;
  Real d1 = delay(p, 0.1000031); Real d2 = delay(p, 0.2000072); Real d3 = delay(p, 0.3000113);
  Real d4 = delay(p, 0.4000134); Real d5 = delay(p, 0.5000177);
  Real I(start = 0, fixed = true);
equation
  when sample(5e-06, 1e-05) then b = not pre(b); end when;
  der(I) = d1 + d2 + d3 + d4 + d5;
end EV5;
