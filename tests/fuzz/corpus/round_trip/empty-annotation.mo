model M Real x annotation(); end M;
