package IV
  // initial() reaches b[2] through a for loop assigning the array's elements.
  model LT Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true); Boolean b[2];
  equation der(x) = 1; when b[2] then n = pre(n) + 1; end when;
  algorithm for i in 1:2 loop b[i] := initial() or x > 0.25*i; end for; end LT;
  // Through an Integer a while loop counts under initial().
  model LU Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true); Boolean b; Integer k;
  equation der(x) = 1; when b then n = pre(n) + 1; end when;
  algorithm k := 0; while k < 1 and initial() loop k := k + 1; end while; b := k > 0 or x > 0.5; end LU;
  // Through an Integer an if-expression assigns, in an algorithm and bound.
  model LU0 Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true); Boolean b; Integer k;
  equation der(x) = 1; when b then n = pre(n) + 1; end when;
  algorithm k := if initial() then 1 else 0; b := k > 0 or x > 0.5; end LU0;
  model LU2 Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true); Boolean b;
    Integer k = if initial() then 1 else 0;
  equation der(x) = 1; when b then n = pre(n) + 1; end when; b = k > 0 or x > 0.5; end LU2;
  // A Real bound so, read by the condition itself.
  model LR2 Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true);
    Real r = if initial() then 1 else 0;
  equation der(x) = 1; when r > 0.5 or x > 0.5 then n = pre(n) + 1; end when; end LR2;
  // The for loop without initial(): b[2] rises at 0.5, n = 1 from then.
  model LTC Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true); Boolean b[2];
  equation der(x) = 1; when b[2] then n = pre(n) + 1; end when;
  algorithm for i in 1:2 loop b[i] := x > 0.25*i; end for; end LTC;
  // A value a when body assigns, read by a when condition: tn = 0.25 from
  // the initialization, then 0.25 past each firing, n = 1, 2, 3 at 0.25,
  // 0.5, 0.75.
  model TN Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true); discrete Real tn;
  equation der(x) = 1;
  algorithm
    when initial() then tn := 0.25;
    elsewhen time >= tn then tn := time + (if initial() then 0 else 0.25); n := pre(n) + 1;
    end when;
  end TN;
  // initial() in values no when condition reads, in when initial() (its body
  // reads k = 1 there: m = 11) and beside a condition in a vector (n = 1 at
  // the initialization, 2 from 0.5).
  model KI Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true); Integer m(start = 0, fixed = true);
    Integer k = if initial() then 1 else 0; Real r = if initial() then 1 else 0; Boolean c = x > 0.5;
  equation der(x) = 1;
    when {initial(), c} then n = pre(n) + 1; end when;
    when initial() then m = k + 10; end when;
  end KI;
end IV;
