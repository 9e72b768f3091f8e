package RunK
  function e output Tpl.Text t; algorithm t := Tpl.MEM_TEXT({}, {}); end e;
  function w
    output String s;
  algorithm
    s := Tpl.textString(K.abs(e(), "q"));
    s := s + " " + Tpl.textString(K.sqrt(e(), "q"));
    s := s + " " + Tpl.textString(K.sin(e(), "q"));
    s := s + " " + Tpl.textString(K.cat(e(), "q"));
    s := s + " " + Tpl.textString(K.floor(e(), "q"));
    s := s + " " + Tpl.textString(K.delay(e(), "q"));
    s := s + " " + Tpl.textString(K.fill(e(), "q"));
    s := s + " " + Tpl.textString(K.time(e(), "q"));
    s := s + " " + Tpl.textString(K.print(e(), "q"));
    s := s + " " + Tpl.textString(K.listLength(e(), "q"));
    s := s + " " + Tpl.textString(K.Block(e(), "q"));
    s := s + " " + Tpl.textString(K.types(e(), "q"));
    s := s + " " + Tpl.textString(K.type_(e(), "q"));
    s := s + " " + Tpl.textString(K.Der(e(), "q"));
    s := s + " " + Tpl.textString(K._end(e(), "q"));
    s := s + " " + Tpl.textString(sum.t(e(), "q")) + " " + Tpl.textString(Option.t(e(), "q"));
  end w;
end RunK;
