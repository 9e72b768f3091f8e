model M
  block State
    output Boolean s = false;
  end State;
  block Leaf
    outer State root;
    Boolean b = root.s;
  end Leaf;
  block Comp
    inner outer State root(s = true);
    Leaf leaf;
  end Comp;
  Comp c;
  Leaf l;
end M;
