// An element of a component's own parameter array read at a run-time
// position: b[2].gain[k] is b[2]'s, and a position past its end stops the
// run (Amp2: k passes 3 at 0.75) rather than reading the next component's.
package CA
  model Amp
    parameter Real gain[3] = {1, 2, 3};
    Integer k(start = 1, fixed = true);
    Real y = gain[k]*(1 + time);
  equation
    when sample(0.25, 0.25) then
      k = min(pre(k) + 1, 3);
    end when;
  end Amp;
  model V4
    Amp b[2](gain = {{1, 2, 3}, {4, 5, 6}});
  end V4;
  model Amp2
    parameter Real gain[3] = {1, 2, 3};
    Integer k(start = 1, fixed = true);
    Real y = gain[k]*(1 + time);
  equation
    when sample(0.25, 0.25) then
      k = pre(k) + 1;
    end when;
  end Amp2;
  model V5
    Amp2 b[2](gain = {{1, 2, 3}, {4, 5, 6}});
  end V5;
end CA;
