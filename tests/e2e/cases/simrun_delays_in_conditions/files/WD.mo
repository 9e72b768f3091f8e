// Delays that only when-conditions and Boolean bindings read: with
// der(x) = 1, delay(x, 0.2) passes 0.55 at 0.75 and 0.3 at 0.5; the step
// st, delayed by 0.2, rises at 0.5.
model WDx
  Real x(start = 0, fixed = true);
  Real st = if time >= 0.3 then 1 else 0;
  discrete Real tw(start = -1, fixed = true);
  discrete Real tw2(start = -1, fixed = true);
  Boolean late = delay(x, 0.2) >= 0.3;
  discrete Real tl(start = -1, fixed = true);
equation
  der(x) = 1;
  when delay(x, 0.2) > 0.55 then tw = time; end when;
  when delay(st, 0.2) > 0.5 then tw2 = time; end when;
  when late then tl = time; end when;
end WDx;

// The same with time in place of the state: no states.
model WDt
  Real st = if time >= 0.3 then 1 else 0;
  discrete Real tw(start = -1, fixed = true);
  discrete Real tw2(start = -1, fixed = true);
  Boolean late = delay(time, 0.2) >= 0.3;
  discrete Real tl(start = -1, fixed = true);
equation
  when delay(time, 0.2) > 0.55 then tw = time; end when;
  when delay(st, 0.2) > 0.5 then tw2 = time; end when;
  when late then tl = time; end when;
end WDt;

// The delay of the condition is also bound in an equation.
model WDb
  Real x(start = 0, fixed = true);
  Real y = delay(x, 0.2);
  discrete Real tw(start = -1, fixed = true);
equation
  der(x) = 1;
  when delay(x, 0.2) > 0.55 then tw = time; end when;
end WDb;
