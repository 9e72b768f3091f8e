package P
  model A
  end A;
  package Q
    model B
    end B;
  end Q;
protected
  package H
    model C
      Real x;
    end C;
  end H;
end P;
