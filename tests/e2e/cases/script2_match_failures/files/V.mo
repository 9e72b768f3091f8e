package V
  function onlyZero
    input Integer x;
    output Integer y;
  algorithm
    y := match x
      case 0 then 1;
    end match;
  end onlyZero;

  function shadow
    input Integer x;
    output Integer y;
  algorithm
    y := match x
      local
        Integer y;
      case _ then 1;
    end match;
  end shadow;

  function twice
    input Integer n;
    output Integer y;
  algorithm
    y := 2 * n;
  end twice;
end V;
