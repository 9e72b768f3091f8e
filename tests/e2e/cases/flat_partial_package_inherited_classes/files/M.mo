partial package Base
  replaceable record R
    Real a = 1;
  end R;
  type T = Real(unit = "K");
end Base;
partial package Mid
  extends Base;
  redeclare replaceable record extends R
    T t = 2;
  end R;
end Mid;
model M
  Mid.R r;
  Mid.T x = 3;
end M;
