package U
  uniontype Exp
    record NUM
      Integer v;
    end NUM;
    record ADD
      Exp a;
      Exp b;
    end ADD;
    record MUL
      Exp a;
      Exp b;
    end MUL;
    record NEG
      Exp a;
    end NEG;
  end Exp;

  function eval
    input Exp e;
    output Integer y;
  algorithm
    y := match e
      local
        Integer v;
        Exp a, b;
      case NUM(v) then v;
      case ADD(a, b) then eval(a) + eval(b);
      case MUL(a, b) then eval(a) * eval(b);
      case NEG(a) then -eval(a);
    end match;
  end eval;

  function sumList
    input list<Integer> l;
    output Integer s;
  algorithm
    s := match l
      local
        Integer h;
        list<Integer> t;
      case {} then 0;
      case h :: t then h + sumList(t);
    end match;
  end sumList;

  function orZero
    input Option<Integer> o;
    output Integer y;
  algorithm
    y := match o
      local
        Integer v;
      case NONE() then 0;
      case SOME(v) then v;
    end match;
  end orZero;

  function safeDiv
    input Integer a;
    input Integer b;
    output Integer y;
  algorithm
    y := matchcontinue (a, b)
      case (_, 0) then -1;
      case (_, _) then div(a, b);
    end matchcontinue;
  end safeDiv;

  function positive
    input Integer a;
    output Integer y;
  algorithm
    y := matchcontinue a
      case _
        equation
          true = a > 0;
        then 1;
      case _ then 0;
    end matchcontinue;
  end positive;

  function test
    input Integer k;
    output Integer y;
  algorithm
    y := eval(ADD(NUM(k), MUL(NUM(2), NEG(NUM(3)))));
  end test;

  function test2
    input Integer k;
    output Integer y;
  algorithm
    y := sumList({k, 2, 3}) * 10 + orZero(SOME(k)) + orZero(NONE());
  end test2;
end U;
