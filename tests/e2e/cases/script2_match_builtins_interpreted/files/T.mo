package T
  uniontype U
    record NUM
      Integer v;
    end NUM;
    record FLAG
      Boolean b;
    end FLAG;
  end U;

  record ND
    Integer key;
    Integer val;
  end ND;

  // The list and String built-ins called from match code.
  function lens
    input list<Integer> l;
    output Integer n;
  algorithm
    n := match l
      case {} then 0;
      case _ then listLength(l);
    end match;
  end lens;

  function rev
    input list<Integer> l;
    output list<Integer> r;
  algorithm
    r := match l
      case _ then listReverse(l);
    end match;
  end rev;

  function app
    input list<Integer> a;
    input list<Integer> b;
    output list<Integer> r;
  algorithm
    r := match a
      case _ then listAppend(a, b);
    end match;
  end app;

  function mem
    input list<Integer> l;
    input Integer x;
    output Boolean b;
  algorithm
    b := match l
      case _ then listMember(l, x);
    end match;
  end mem;

  // listDelete of a position past the end fails: the next case runs.
  function del
    input list<Integer> l;
    input Integer i;
    output list<Integer> r;
  algorithm
    r := matchcontinue l
      case _ then listDelete(l, i);
      case _ then {-1};
    end matchcontinue;
  end del;

  function total
    input list<Integer> l;
    output Integer s;
  algorithm
    s := match l
      local
        Integer h;
        list<Integer> t;
      case {} then 0;
      case h :: t then intAdd(h, total(t));
    end match;
  end total;

  function strs
    input String a;
    input Integer i;
    output String r;
  algorithm
    r := match a
      case _ then stringAppend(a, intString(i)) + "|" + realString(intReal(i)) + "|" +
        intString(stringInt("42")) + "|" + intString(stringLength(a)) + "|" +
        intString(stringCharInt("A")) + "|" + (if stringEqual(a, "ab") then "same" else "other");
    end match;
  end strs;

  function said
    input String s;
    output Integer n;
  algorithm
    n := match s
      case _
        equation
          print(s + "\n");
        then stringLength(s);
    end match;
  end said;

  function pick
    input Integer x;
    output Integer y;
  algorithm
    y := match x
      case _ then if_exp(x > 2, 10, 20);
    end match;
  end pick;

  // equality fails for two different values: the next case runs.
  function same
    input Integer x;
    output Integer y;
  algorithm
    y := matchcontinue x
      case _
        equation
          equality(x, 3);
        then 1;
      case _ then 2;
    end matchcontinue;
  end same;

  // Meta arrays: 100 times the length, 10 times the first, then the last.
  function arr
    input Integer n;
    output Integer y;
  algorithm
    y := match n
      local
        array<Integer> a;
      case _
        equation
          a = arrayCreate(n, 7);
          a = arrayUpdate(a, 1, 3);
        then arrayLength(a) * 100 + arrayGet(a, 1) * 10 + arrayGet(a, n);
    end match;
  end arr;

  // Constant patterns of the value's own type.
  function own
    input U u;
    output Integer y;
  algorithm
    y := match u
      case NUM(3) then 1;
      case FLAG(true) then 2;
      case _ then 3;
    end match;
  end own;

  function intOnReal
    input Real x;
    output Integer y;
  algorithm
    y := match x
      case 2 then 1;
      case _ then 2;
    end match;
  end intOnReal;

  // Constant patterns of another type.
  function boolOnInt
    input Integer x;
    output Integer y;
  algorithm
    y := match x
      case true then 1;
      case _ then 2;
    end match;
  end boolOnInt;

  function realOnBool
    input Boolean x;
    output Integer y;
  algorithm
    y := match x
      case 1.0 then 1;
      case _ then 2;
    end match;
  end realOnBool;

  function boolInNum
    input U u;
    output Integer y;
  algorithm
    y := match u
      case NUM(true) then 1;
      case _ then 2;
    end match;
  end boolInNum;

  function intInFlag
    input U u;
    output Integer y;
  algorithm
    y := match u
      case FLAG(0) then 1;
      case _ then 2;
    end match;
  end intInFlag;

  function strOnInt
    input Integer x;
    output Integer y;
  algorithm
    y := match x
      case "3" then 1;
      case _ then 2;
    end match;
  end strOnInt;

  function intOnU
    input U u;
    output Integer y;
  algorithm
    y := match u
      case 1 then 1;
      case _ then 2;
    end match;
  end intOnU;

  // Named fields.
  function misspelt
    input ND n;
    output Integer y;
  algorithm
    y := match n
      case ND(kee = 5) then 1;
      case _ then 2;
    end match;
  end misspelt;

  function named
    input ND n;
    output Integer y;
  algorithm
    y := match n
      case ND(val = 4) then 1;
      case _ then 2;
    end match;
  end named;

  // A tuple local read before it is set.
  function tupleLocal
    input Integer x;
    output String y;
  protected
    tuple<Integer, String> p;
  algorithm
    y := match p
      local
        Integer v;
        String s;
      case (v, s) then intString(v + x) + s + "!";
    end match;
  end tupleLocal;

  // String relations: 1000 for <, 100 for <=, 10 for >, 1 for >=.
  function order
    input String a;
    input String b;
    output Integer y;
  algorithm
    y := match a
      case _ then (if a < b then 1000 else 0) + (if a <= b then 100 else 0) +
        (if a > b then 10 else 0) + (if a >= b then 1 else 0);
    end match;
  end order;
end T;
