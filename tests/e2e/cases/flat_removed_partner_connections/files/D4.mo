// L4 with the connect line deleted from MR: what L4 must flatten to.
package D4
  connector HP Real T; flow Real Q; end HP;
  model R parameter Boolean use = false; HP hp if use; Real x(start = 1, fixed = true); equation der(x) = -x; end R;
  model MR parameter Boolean use = false; R r(use = use); HP hp; end MR;
  model T2 MR m; end T2;
  model T3 MR m; HP h; equation connect(m.hp, h); h.T = 1; end T3;
end D4;
