package H partial package Root constant Integer n = 1; end Root; end H;
package F
  package Single function h input Real t; output Real y; algorithm y := 2*t; end h; end Single;
  partial package Base
    extends H.Root(n = 2);
    function total input Real t; output Real y; algorithm y := n*Single.h(t); end total;
  end Base;
end F;
package G package Mix extends F.Base; end Mix; model M Real y = Mix.total(time); end M; end G;
model T extends G.M; end T;
