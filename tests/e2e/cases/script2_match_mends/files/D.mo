package A
  uniontype Inner
    record I1
      Integer v;
    end I1;
    record I2
      Integer w;
    end I2;
  end Inner;
  uniontype Exp
    record NUM
      Integer v;
    end NUM;
    record ADD
      Exp a;
      Exp b;
    end ADD;
  end Exp;
end A;

package B
  uniontype Outer
    record O1
      A.Inner x;
    end O1;
  end Outer;
end B;

package C
  import A.*;
  import B.*;
  import N = A.NUM;

  function f
    input B.Outer e;
    output Integer y;
  algorithm
    y := match e
      case O1(I1(5)) then 1;
      case O1(I2(_)) then 2;
      case _ then 3;
    end match;
  end f;

  function t
    input Integer k;
    output Integer y;
  algorithm
    y := f(B.O1(A.I1(k))) * 10 + f(B.O1(A.I2(k)));
  end t;

  function g
    input A.Exp e;
    output Integer y;
  algorithm
    y := match e
      case ADD(N(0), _) then 1;
      case _ then 2;
    end match;
  end g;

  function tg
    input Integer k;
    output Integer y;
  algorithm
    y := g(ADD(NUM(k), NUM(1)));
  end tg;
end C;

package D
  function someOnInt
    input Integer x;
    output Integer y;
  algorithm
    y := match x
      case SOME(1) then 1;
      case _ then 2;
    end match;
  end someOnInt;

  function tupleOnInt
    input Integer x;
    output Integer y;
  algorithm
    y := match x
      case (1, 2) then 1;
      case _ then 2;
    end match;
  end tupleOnInt;

  function consOnInt
    input Integer x;
    output Integer y;
  algorithm
    y := match x
      case 1 :: _ then 1;
      case _ then 2;
    end match;
  end consOnInt;

  function tupleArity
    input tuple<Integer, String> x;
    output Integer y;
  algorithm
    y := match x
      case (1, _, _) then 1;
      case _ then 2;
    end match;
  end tupleArity;

  function unknownCtor
    input A.Exp e;
    output Integer y;
  algorithm
    y := match e
      local Integer v;
      case FOO(v) then v;
      case _ then 0;
    end match;
  end unknownCtor;

  function str
    input String s;
    output Integer y;
  algorithm
    y := match s
      case "abc" then 1;
      case _ then 0;
    end match;
  end str;

  function strEq
    input String s;
    output Boolean b;
  algorithm
    b := s == "abc";
  end strEq;

  function unset
    input Integer x;
    output Integer y;
  algorithm
    y := match x
      local Integer v;
      case _ then v;
    end match;
  end unset;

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
end D;
