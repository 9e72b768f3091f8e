function f
  input list<Integer> l;
  output Integer n;
algorithm
  n := match l
    local Integer h; list<Integer> t;
    case {} then 0;
    case h :: t equation n = f(t); then h + n;
    case (x as y) then 1;
  end match;
  n := matchcontinue (l, 1)
    case (_, _) equation failure(true = false); then 1;
    else then 2;
  end matchcontinue;
end f;
