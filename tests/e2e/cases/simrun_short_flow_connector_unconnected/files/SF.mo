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
  // Arrays of them with some elements connected: the others get zero flows.
  model Free2 F f[2]; end Free2;
  model Free22 F f[2, 2]; end Free22;
  model B9 Inj i; Free2 z; equation connect(i.f, z.f[2]); end B9;
  model B10 Inj i; FreeA z; equation connect(i.f, z.f[1]); end B10;
  model B11 Inj i(a = 2); Inj j; Free22 z; equation connect(i.f, z.f[2, 1]); connect(j.f, z.f[1, 2]); end B11;
end SF;
