package IE
  // bs[1] takes initial()'s value, bs[2] never does: the loop is followed
  // pass by pass, as the loop of an equation section is unrolled.
  model V1 Real x(start = 0, fixed = true); Boolean bs[2]; Integer n(start = 0, fixed = true);
  equation der(x) = 1; when bs[2] then n = pre(n) + 1; end when;
  algorithm for i in 1:2 loop bs[i] := if i == 1 then initial() else x > 0.5; end for; end V1;
  model V1b Real x(start = 0, fixed = true); Boolean bs[2]; Integer n(start = 0, fixed = true);
  equation der(x) = 1; when bs[1] then n = pre(n) + 1; end when;
  algorithm for i in 1:2 loop bs[i] := if i == 1 then initial() else x > 0.5; end for; end V1b;
  // A constant or final switch decides the and (or the or): initial() is
  // never read. A plain parameter can be set anew at the start.
  model V2 constant Boolean useIni = false; Real x(start = 0, fixed = true); Real r;
    Integer n(start = 0, fixed = true);
  equation der(x) = 1; r = if useIni and initial() then 1 else x;
    when r > 0.5 then n = pre(n) + 1; end when;
  end V2;
  model V2f final parameter Boolean useIni = false; Real x(start = 0, fixed = true); Real r;
    Integer n(start = 0, fixed = true);
  equation der(x) = 1; r = if useIni and initial() then 1 else x;
    when r > 0.5 then n = pre(n) + 1; end when;
  end V2f;
  model V2p parameter Boolean useIni = false; Real x(start = 0, fixed = true); Real r;
    Integer n(start = 0, fixed = true);
  equation der(x) = 1; r = if useIni and initial() then 1 else x;
    when r > 0.5 then n = pre(n) + 1; end when;
  end V2p;
  model V2a constant Boolean useIni = false; Real x(start = 0, fixed = true); Real r;
    Integer n(start = 0, fixed = true);
  equation der(x) = 1; r = if initial() and useIni then 1 else x;
    when r > 0.5 then n = pre(n) + 1; end when;
  end V2a;
  model V2n constant Boolean useX = true; Real x(start = 0, fixed = true); Real r;
    Integer n(start = 0, fixed = true);
  equation der(x) = 1; r = if initial() and not useX then 1 else x;
    when r > 0.5 then n = pre(n) + 1; end when;
  end V2n;
  model V2o final parameter Boolean useT = true; Real x(start = 0, fixed = true); Boolean b;
    Integer n(start = 0, fixed = true);
  equation der(x) = 1; b = (useT or initial()) and x > 0.5;
    when b then n = pre(n) + 1; end when;
  end V2o;
  // The when condition keeps its expression as written: it never acts.
  model V3 parameter Real c0 = 1; Real x(start = 0, fixed = true); Integer n(start = 0, fixed = true);
  equation der(x) = 1; when initial() and c0 > 0 then n = pre(n) + 1; end when; end V3;
end IE;
