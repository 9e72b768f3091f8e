package IL
  // b is true while initial() holds: through the condition of a while loop.
  model L1 Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true); Boolean b;
  equation der(x) = 1; when b then n = pre(n) + 1; end when;
  algorithm b := x > 0.5; while initial() and not b loop b := true; end while;
  end L1;
  // Through a for loop under if initial().
  model L2 Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true); Boolean b;
  equation der(x) = 1; when b then n = pre(n) + 1; end when;
  algorithm b := x > 0.5; if initial() then for i in 1:1 loop b := true; end for; end if;
  end L2;
  // Through a while loop under if initial(), into a second variable.
  model L3 Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true); Boolean b; Boolean c;
  equation der(x) = 1; when c then n = pre(n) + 1; end when;
  algorithm b := x > 0.5; if initial() then while not b loop b := true; end while; end if; c := b;
  end L3;
  // Loops without initial(): n counts once, at 0.5.
  model LC Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true); Boolean b;
  equation der(x) = 1; when b then n = pre(n) + 1; end when;
  algorithm b := false; for i in 1:2 loop b := b or x > 0.5; end for;
  end LC;
  // initial() in a loop that no when condition reads: z = 3 in the first
  // row, 0 after it.
  model LZ Real x(start = 0, fixed = true); Real z; Integer n(start = 0, fixed = true);
  equation der(x) = 1; when x > 0.5 then n = pre(n) + 1; end when;
  algorithm z := 0; while initial() and z < 3 loop z := z + 1; end while;
  end LZ;
end IL;
