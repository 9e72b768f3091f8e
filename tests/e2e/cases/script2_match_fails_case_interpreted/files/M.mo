package M
  // A built-in that fails fails its case: the next case answers.
  function thirdOr
    input list<Integer> l;
    output Integer y;
  algorithm
    y := matchcontinue l
      local Integer x;
      case _ equation x = listGet(l, 3); then x;
      case _ then -1;
    end matchcontinue;
  end thirdOr;

  function headOr
    input list<Integer> l;
    input Integer d;
    output Integer y;
  algorithm
    y := matchcontinue l
      case _ then listGet(l, 1);
      case _ then d;
    end matchcontinue;
  end headOr;

  function restHead
    input Integer k;
    output Integer y;
  algorithm
    y := headOr(listRest({k}), -5);
  end restHead;

  function restOr
    input list<Integer> l;
    output Integer y;
  algorithm
    y := matchcontinue l
      local list<Integer> r;
      case _ equation r = listRest(l); then listLength(r);
      case _ then -2;
    end matchcontinue;
  end restOr;

  // A list of options typed in a call that succeeds leaves no message.
  function optSum
    input list<Option<Integer>> l;
    output Integer s;
  algorithm
    s := match l
      local
        Integer x;
        list<Option<Integer>> t;
      case {} then 0;
      case SOME(x) :: t then x + optSum(t);
      case NONE() :: t then optSum(t);
    end match;
  end optSum;

  function optW
    input Integer k;
    output Integer s;
  algorithm
    s := optSum({SOME(k), NONE(), SOME(2), NONE(), SOME(30)});
  end optW;

  // Refused, each with what is wrong.
  function twoInputsOnePattern
    input Integer a;
    input Integer b;
    output Integer y;
  algorithm
    y := match (a, b)
      case _ then b;
    end match;
  end twoInputsOnePattern;

  function matchInSum
    input Integer a;
    output Integer y;
  algorithm
    y := 1 + (matchcontinue a case _ then a; end matchcontinue);
  end matchInSum;

  function trueOfInteger
    input String s;
    output Integer y;
  algorithm
    y := matchcontinue s
      case _ equation true = stringLength(s); then 1;
      case _ then 0;
    end matchcontinue;
  end trueOfInteger;
end M;
