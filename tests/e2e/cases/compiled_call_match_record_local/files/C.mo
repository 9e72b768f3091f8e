package C
  // A record local matched before anything is written into it: its
  // fields hold their start values (0).
  record ND
    Integer key;
    Integer val;
  end ND;

  function named
    input Integer k;
    output Integer y;
  protected
    ND n;
  algorithm
    y := match n
      local Integer a, b;
      case ND(key = a, val = b) then a * 100 + b + k;
    end match;
  end named;

  function positional
    input Integer k;
    output Integer y;
  protected
    ND n;
  algorithm
    y := match n
      local Integer a, b;
      case ND(a, b) then a * 10 + b + k;
    end match;
  end positional;

  function written
    input Integer k;
    output Integer y;
  protected
    ND n;
  algorithm
    n.val := 7;
    y := match n
      local Integer a, b;
      case ND(a, b) then a * 10 + b + k;
    end match;
  end written;
end C;
