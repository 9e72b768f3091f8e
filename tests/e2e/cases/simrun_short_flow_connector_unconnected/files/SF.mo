package SF
  connector F = flow Real;
  connector FA = flow Real[2];
  model Inj parameter Real a = 1; F f; equation f = a*time; end Inj;
  model Free F f; end Free;
  model InjA FA f; equation f = {time, 2*time}; end InjA;
  model FreeA FA f; end FreeA;
  model B3 Inj i(a = 1); Free fr1, fr2; equation connect(i.f, fr1.f); end B3;
  model B6u InjA i; FreeA fr1, fr2; equation connect(i.f, fr1.f); end B6u;
  // Elements of an array of components.
  model B8 InjA i; FreeA fr[2]; equation connect(i.f, fr[1].f); end B8;
end SF;
