package IMP
  model IM import NotThere.foo; Real y = foo(time); end IM;
  model IM2 import NotThere.sqrt; Real y = sqrt(time); end IM2;
  model IM3 import NotThere.abs; Real y = abs(time - 1); end IM3;
  model IM4 import NotThere.*; Real y = sqrt(time); end IM4;
  model IM5 import S = NotThere; Real y = S.sqrt(time); end IM5;
  model IM6 import s = NotThere.sin; Real y = s(time) + sin(time); end IM6;
end IMP;
package PI
  model M1 import PN.sqrt; Real y = sqrt(time); end M1;
  model M2 import PN.*; Real y = sqrt(time) + cos(time); end M2;
end PI;
