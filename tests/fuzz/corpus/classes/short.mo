model M Real x annotation(a = 1); end M;
