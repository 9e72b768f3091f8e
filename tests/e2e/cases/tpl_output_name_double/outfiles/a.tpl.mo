package C

protected constant Tpl.Text emptyTxt = Tpl.MEM_TEXT({}, {});

public import Tpl;


public constant Tpl.StringToken c_sep = Tpl.ST_STRING(", ");

public constant Tpl.StringToken c_nl = Tpl.ST_STRING_LIST({
                                           "a\n",
                                           "b"
                                       }, false);

public constant Integer c_n = 42;

public function t
  input Tpl.Text txt;

  output Tpl.Text out_txt;
algorithm
  out_txt := Tpl.writeTok(txt, Tpl.ST_STRING("x"));
end t;

end C;