package P
  extends Icons.Library;
  package Icons
    partial package Library
    end Library;
  end Icons;
  model M
    Real x;
  equation
    x = 1;
  end M;
end P;
model T
  extends P.M;
end T;
