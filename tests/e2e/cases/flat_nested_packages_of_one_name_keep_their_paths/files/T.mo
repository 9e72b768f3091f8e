package P
  package Q
    model M
      Real x = 1.0;
    end M;
    model N
      extends M;
    end N;
  end Q;
  package R
    package Q
      model M
        Real y = 2.0;
      end M;
    end Q;
    model S
      Q.M m;
      P.Q.N n;
    end S;
  end R;
end P;
model T
  P.R.S s;
  P.Q.M m;
  P.R.Q.M r;
end T;
