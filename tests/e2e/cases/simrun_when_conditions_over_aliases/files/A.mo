// A signal that jumps from 0 to 1 at 0.3 read by when conditions (and a
// reinit) under another name than the one the alias elimination keeps: each
// condition sees the jump at its event, so n = 1 from 0.3 on.
package A
  model A2
    Real u; Real y; Integer n(start = 0, fixed = true);
  equation
    u = if time >= 0.3 then 1 else 0;
    y = u;
    when y > 0.5 then n = pre(n) + 1; end when;
  end A2;
  // A negated alias; the clause also reinits x to 5.
  model A2n
    Real u; Real y; Integer n(start = 0, fixed = true);
    Real x(start = 1, fixed = true);
  equation
    der(x) = 0;
    u = if time >= 0.3 then 1 else 0;
    y = -u;
    when y < -0.5 then n = pre(n) + 1; reinit(x, 5); end when;
  end A2n;
  // The jump found as a state event (s = time).
  model A2s
    Real s(start = 0, fixed = true);
    Real u; Real y; Integer n(start = 0, fixed = true);
  equation
    der(s) = 1;
    u = if s >= 0.3 then 1 else 0;
    y = u;
    when y > 0.5 then n = pre(n) + 1; end when;
  end A2s;
  // The edge written in the condition.
  model A2e
    Real u; Real y; Integer n(start = 0, fixed = true);
  equation
    u = if time >= 0.3 then 1 else 0;
    y = u;
    when edge(y > 0.5) then n = pre(n) + 1; end when;
  end A2e;
  // A discrete variable a clause sets, read through its alias.
  model W3
    discrete Real u(start = 0, fixed = true); Real y; Integer n(start = 0, fixed = true);
  equation
    when time >= 0.3 then u = 1; end when;
    y = u;
    when y > 0.5 then n = pre(n) + 1; end when;
  end W3;
  // The value a reinit takes read through an alias of a signal jumping to 2
  // at the clause's own instant: x = 2 from 0.3 on.
  model A2r
    Real u; Real y; Real x(start = 1, fixed = true);
  equation
    der(x) = 0;
    u = if time >= 0.3 then 2 else 0;
    y = u;
    when time >= 0.3 then reinit(x, y); end when;
  end A2r;
  // A block output wired by a connection, read under both names.
  connector RI = input Real;
  connector RO = output Real;
  block Step RO y; equation y = if time >= 0.3 then 1 else 0; end Step;
  block Gain RI u; RO y; equation y = 2 * u; end Gain;
  model W4
    Step st; Gain g;
    Integer n(start = 0, fixed = true); Integer m(start = 0, fixed = true);
  equation
    connect(st.y, g.u);
    when st.y > 0.5 then n = pre(n) + 1; end when;
    when g.u > 0.5 then m = pre(m) + 1; end when;
  end W4;
  // Forms that read the jump already: the condition over u itself, a when
  // statement, a Boolean and its edge, an edge in an equation (n = 1, m = 1
  // from 0.3), and an if-expression over the alias (z = 3, then 2).
  model Ku
    Real u; Real y; Integer n(start = 0, fixed = true);
  equation
    u = if time >= 0.3 then 1 else 0;
    y = u;
    when u > 0.5 then n = pre(n) + 1; end when;
  end Ku;
  model Ka
    Real u; Real y; Integer n(start = 0, fixed = true);
  equation
    u = if time >= 0.3 then 1 else 0;
    y = u;
  algorithm
    when y > 0.5 then n := pre(n) + 1; end when;
  end Ka;
  model Kb
    Real u; Real y; Integer n(start = 0, fixed = true); Integer m(start = 0, fixed = true);
    Boolean b = y > 0.5;
  equation
    u = if time >= 0.3 then 1 else 0;
    y = u;
    when b then n = pre(n) + 1; end when;
    when edge(b) then m = pre(m) + 1; end when;
  end Kb;
  model Ke
    Real u; Real y; Integer n(start = 0, fixed = true); Boolean e;
  equation
    u = if time >= 0.3 then 1 else 0;
    y = u;
    e = edge(y > 0.5);
    when e then n = pre(n) + 1; end when;
  end Ke;
  model Kz
    Real u; Real y; Real z;
  equation
    u = if time >= 0.3 then 1 else 0;
    y = u;
    z = if y > 0.5 then 2 else 3;
  end Kz;
end A;
