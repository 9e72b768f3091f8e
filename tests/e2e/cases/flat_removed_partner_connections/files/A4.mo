// Arrays: every element's partner removed (MR, against MD without the
// connection), one element's partner removed (MP, against MPD connecting
// only the other element), and both sides removed (Both).
package A4
  connector HP Real T; flow Real Q; end HP;
  model R parameter Boolean use = false; HP hp if use; Real x(start = 1, fixed = true); equation der(x) = -x; end R;
  model MR parameter Boolean use = false; R r[2](each use = use); HP hp[2]; equation connect(r.hp, hp); end MR;
  model MD parameter Boolean use = false; R r[2](each use = use); HP hp[2]; end MD;
  model MP R r[2](use = {true, false}); HP hp[2]; equation connect(r.hp, hp); end MP;
  model MPD R r[2](use = {true, false}); HP hp[2]; equation connect(r[1].hp, hp[1]); end MPD;
  model T2 MR m; end T2;
  model T2D MD m; end T2D;
  model TP MP m; end TP;
  model TPD MPD m; end TPD;
  model Both R a; R b; equation connect(a.hp, b.hp); end Both;
  model TB Both w; end TB;
end A4;
