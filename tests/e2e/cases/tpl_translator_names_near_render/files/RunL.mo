package RunL
  function w
    output String s;
  protected
    Tpl.Text txt = Tpl.MEM_TEXT({}, {});
  algorithm
    s := Tpl.textString(L.lm1(txt, {"a", "b"}));
    s := s + " " + Tpl.textString(L.f(txt, {"a", "b"}));
    s := s + " " + Tpl.textString(L.lm_(txt, "q")) + " " + Tpl.textString(L.lm_1a(txt, "q"));
    s := s + " " + Tpl.textString(L.fun_x(txt, "q")) + " " + Tpl.textString(L.emptyText(txt, "q"));
    s := s + " " + Tpl.textString(S.smf_x(txt, "z")) + " " + Tpl.textString(S.h(txt, "z"));
    s := s + " " + Tpl.textString(S.smf1(txt, "q")) + " " + Tpl.textString(S.fun__1(txt, "q"));
  end w;
end RunL;
