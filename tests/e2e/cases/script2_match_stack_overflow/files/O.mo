package O
  function build
    input Integer n;
    output list<Integer> l;
  algorithm
    l := match n
      case 0 then {};
      case _ then n :: build(n - 1);
    end match;
  end build;

  function len
    input list<Integer> l;
    output Integer n;
  algorithm
    n := match l
      local list<Integer> t;
      case {} then 0;
      case _ :: t then 1 + len(t);
    end match;
  end len;

  function tDeep
    input Integer n;
    output Integer y;
  algorithm
    y := len(build(n));
  end tDeep;
end O;
